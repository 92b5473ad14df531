#include "recordsfile.h"

#include "cp1251.h"
#include "recordspath.h"
#include "wholefile.h"

#include <algorithm>

LoadedRecords LoadRecords()
{
    FileRead read = ReadWholeFile(RecordsPath());
    if (read.error)
        return {QString(), read.error};
    return {Cp1251::Decode(read.bytes), std::nullopt};
}

std::optional<FileError> SaveRecords(QStringView text)
{
    return SaveRecords([text](const std::function<void(QStringView)> &piece) { piece(text); });
}

std::optional<FileError> SaveRecords(const TextInPieces &text)
{
    return ReplaceWholeFile(RecordsPath(), [&text](const ContentWriter &write) {
        // One character makes at most one byte, so a buffer of this many bytes takes as many characters;
        // it is written whenever full, and what is left over at the end.
        constexpr qsizetype bufferSize = 64 * 1024;
        QByteArray buffer(bufferSize, Qt::Uninitialized);
        char *const start = buffer.data();
        char *out = start;
        bool writing = true;
        const auto flush = [&] {
            writing = writing && write(QByteArrayView(start, out - start));
            out = start;
        };
        const auto encode = [&](QStringView piece) {
            while (writing && !piece.isEmpty()) {
                qsizetype part = std::min(bufferSize - (out - start), piece.size());
                // A surrogate pair is one character and one byte: it goes into the next buffer whole.
                if (part < piece.size() && part > 0 && piece[part - 1].isHighSurrogate())
                    --part;
                if (part == 0) {
                    flush();
                    continue;
                }
                out = Cp1251::EncodeInto(piece.first(part), out);
                piece = piece.sliced(part);
            }
        };
        text(encode);
        encode(u"\r\n");
        if (writing && out != start)
            flush();
    });
}
