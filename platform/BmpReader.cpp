#include "BmpReader.h"

#include "SysUtils.h"

QImage DecodeBmp(std::string_view, const AnsiString& fileName) {
    throw EInvalidGraphic(fileName);
}

QImage ReadBmpFile(const AnsiString& fileName) {
    return DecodeBmp({}, fileName);
}
