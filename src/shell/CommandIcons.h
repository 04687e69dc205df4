#pragma once
#include <QIcon>
#include <QString>
#include <QStringView>

// The toolbar images. Each name of the command table's icon column that has
// a standard desktop icon name is taken from the desktop's icon theme, so the
// toolbars match the writer's other programs; the program's own SVG of that
// name stands in where the theme has none, and for the commands no theme
// covers. The icon engine draws the disabled, active and dark variants. An
// unknown or empty name gives a null icon.
QIcon commandIcon(QStringView name);

// The desktop theme's name for one of our icon names, "" where there is none.
QString themeIconName(QStringView name);

// The program's own image of that name (the built-in set), null if unknown.
QIcon builtInIcon(QStringView name);

// The program's icon, the same SVG that is installed for the desktop menu.
QIcon programIcon();
