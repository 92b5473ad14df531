#include "recordspath.h"

#include "appfolder.h"

using namespace Qt::StringLiterals;

QString RecordsPath()
{
    return AppFolder() + u"/rek/rek.log"_s;
}
