#pragma once
// Numbered pictures of an image in one folder: PREFIX0001.png, PREFIX0002.png, ... The number
// has as many digits as the count needs and at least four, so that the names sort in the order
// of the pictures however many there are: when the count outgrows its digits, the pictures
// already written are renamed to the longer number.
#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class PictureWriter {
public:
    // folder must exist; prefix is a part of a file name. image must outlive the writer.
    PictureWriter(const QImage& image, const std::string& folder, const std::string& prefix);

    // Writes what the image holds now as the next picture. Returns false, keeping the reason, when
    // it or a renaming cannot be done.
    bool write();

    const std::string& error() const { return error_; }
    // The files written, in order, under their present names.
    std::vector<std::string> written() const;

private:
    QString pathOf(int number) const;
    bool widen(int digits);

    const QImage& image_;
    QDir folder_;
    QString prefix_;
    int digits_ = 4;
    QStringList written_;
    std::string error_;
};
