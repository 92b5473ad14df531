#include "recordsfile.h"

#include "cp1251.h"
#include "recordspath.h"
#include "wholefile.h"

LoadedRecords LoadRecords()
{
    FileRead read = ReadWholeFile(RecordsPath());
    if (read.error)
        return {QString(), read.error};
    return {Cp1251::Decode(read.bytes), std::nullopt};
}

std::optional<FileError> SaveRecords(QStringView text)
{
    QByteArray bytes = Cp1251::Encode(text);
    bytes.append("\r\n", 2);
    return ReplaceWholeFile(RecordsPath(), bytes);
}
