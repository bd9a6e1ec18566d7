#include "AnsiString.h"

AnsiString AnsiString::SubString(int pos, int count) const {
    if (pos < 1) {
        count += pos - 1;
        pos = 1;
    }
    if (count <= 0 || pos > Length())
        return AnsiString();
    const int available = Length() - pos + 1;
    return AnsiString(
        bytes_.substr(static_cast<std::size_t>(pos - 1),
                      static_cast<std::size_t>(count < available ? count : available)));
}

int AnsiString::Pos(const AnsiString& sub) const {
    if (sub.bytes_.empty())
        return 0;
    const std::size_t at = bytes_.find(sub.bytes_);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

void AnsiString::Delete(int index, int count) {
    if (index < 1 || index > Length() || count <= 0)
        return;
    const int available = Length() - index + 1;
    bytes_.erase(static_cast<std::size_t>(index - 1),
                 static_cast<std::size_t>(count < available ? count : available));
    knownCharStart_ = 1;
}

TMbcsByteType ByteType(const AnsiString& s, int index) {
    const int length = s.Length();
    if (index < 1 || index > length)
        return mbSingleByte;
    const auto byteAt = [&s](int i) { return static_cast<unsigned char>(s.bytes_[i - 1]); };

    int start = s.knownCharStart_;
    if (start < 1 || start > length)
        start = 1;
    if (index >= start) {
        // Walk forward from a known character start; a front-to-back walk over the text thus
        // costs O(1) per call.
        for (;;) {
            const int next = start + (IsLeadByte(byteAt(start)) ? 2 : 1);
            if (next > index)
                break;
            start = next;
        }
    } else {
        // Behind the cache: a byte outside the lead ranges always ends a character (it is a
        // single byte or a trail byte), so characters start right after the last such byte
        // before index and pair up the lead-range bytes that follow it.
        int j = index - 1;
        while (j >= 1 && IsLeadByte(byteAt(j)))
            --j;
        start = ((index - (j + 1)) % 2 == 0) ? index : index - 1;
    }
    s.knownCharStart_ = start;
    if (start == index)
        return IsLeadByte(byteAt(index)) ? mbLeadByte : mbSingleByte;
    return mbTrailByte;
}
