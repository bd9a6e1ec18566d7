#include "AnsiString.h"

AnsiString AnsiString::SubString(int pos, int count) const {
    return AnsiString(SubView(pos, count));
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

    const int cached = s.knownCharStart_;
    // A walk from front to back asks at the last character start found, its second byte or the
    // character behind it: told from that start alone, reading one byte or two.
    if (cached >= 1 && cached <= index && index - cached <= 2) {
        const bool leadAtCached = IsLeadByte(byteAt(cached));
        if (index == cached)
            return leadAtCached ? mbLeadByte : mbSingleByte;
        if (leadAtCached && index == cached + 1)
            return mbTrailByte;
        if (index == cached + (leadAtCached ? 2 : 1)) {
            s.knownCharStart_ = index;
            return IsLeadByte(byteAt(index)) ? mbLeadByte : mbSingleByte;
        }
    }

    // Anywhere else: a byte outside the lead ranges always ends a character (it is a single
    // byte or a trail byte), and so does the byte before a known character start. Characters
    // thus start right after the nearest such byte before index and pair up the lead-range bytes
    // from there. Above the cached start the scan stops at the cache; below it the scan is
    // bounded by the run of lead-range bytes.
    const int floor = (cached >= 1 && cached <= index) ? cached : 1;
    int j = index - 1;
    while (j >= floor && IsLeadByte(byteAt(j)))
        --j;
    const int runStart = j >= floor ? j + 1 : floor;
    const int start = ((index - runStart) % 2 == 0) ? index : index - 1;
    s.knownCharStart_ = start;
    if (start == index)
        return IsLeadByte(byteAt(index)) ? mbLeadByte : mbSingleByte;
    return mbTrailByte;
}
