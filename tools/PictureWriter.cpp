#include "tools/PictureWriter.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

int digitsOf(int number) {
    int digits = 1;
    for (; number >= 10; number /= 10)
        ++digits;
    return digits;
}

} // namespace

PictureWriter::PictureWriter(const QImage& image, const std::string& folder,
                             const std::string& prefix)
    : image_(image), folder_(QString::fromStdString(folder)),
      prefix_(QString::fromStdString(prefix)) {}

QString PictureWriter::pathOf(int number) const {
    return folder_.filePath(
        QStringLiteral("%1%2.png").arg(prefix_).arg(number, digits_, 10, QLatin1Char('0')));
}

bool PictureWriter::widen(int digits) {
    digits_ = digits;
    for (int i = 0; i < written_.size(); ++i) {
        const QString to = pathOf(i + 1);
        // rename() replaces a file of the new name, as writing a picture over an old one does.
        if (std::rename(QFile::encodeName(written_[i]).constData(),
                        QFile::encodeName(to).constData()) != 0) {
            error_ = "cannot rename picture '" + written_[i].toStdString() + "' to '" +
                     to.toStdString() + "': " + std::strerror(errno);
            return false;
        }
        written_[i] = to;
    }
    return true;
}

bool PictureWriter::write() {
    const int number = static_cast<int>(written_.size()) + 1;
    if (digitsOf(number) > digits_ && !widen(digitsOf(number)))
        return false;
    const QString path = pathOf(number);
    if (!image_.save(path, "PNG")) {
        error_ = "cannot write picture '" + path.toStdString() + "'";
        return false;
    }
    written_.push_back(path);
    return true;
}

std::vector<std::string> PictureWriter::written() const {
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(written_.size()));
    for (const QString& path : written_)
        paths.push_back(path.toStdString());
    return paths;
}
