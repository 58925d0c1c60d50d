/*
 * Builds a window icon from one resource PNG for each side listed in kIconSides.
 */
#include "platform/qt/program_icon.h"

#include "generated/icon_sides.h"

QIcon programIcon(const QString& name) {
    QIcon icon;
    for (const int side : kIconSides) icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(side));
    return icon;
}
