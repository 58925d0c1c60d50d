#pragma once
// The Qt programs' window icon.

#include <QIcon>
#include <QString>

// The icon of the program `name` at every side the build drew it at, from the PNGs its resources
// hold as :/icons/<name>-<side>.png.
QIcon programIcon(const QString& name);
