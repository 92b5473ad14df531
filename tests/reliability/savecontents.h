#pragma once

#include <QByteArray>
#include <QString>

// The contents that the save drivers write, by number: a few hundred KB to a few MB of record lines
// in Windows-1251 with every byte value in the middle. Contents 0 to 3 each have another length and
// other bytes, so that a file made of pieces of two saves, cut short or empty never equals any of
// them; content 4 is content 0 with one record more at its end, as a win adds it.
namespace SaveContents
{
// The bytes that a save of Text(variant) leaves in the file, the final CR LF included.
QByteArray FileBytes(int variant);

// The text handed to SaveRecords: FileBytes without its final CR LF, decoded.
QString Text(int variant);
} // namespace SaveContents
