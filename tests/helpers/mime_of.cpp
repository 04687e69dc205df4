// Prints the MIME type the shared MIME database (XDG_DATA_DIRS) gives each
// file named on the command line, one per line: a check of an installed
// type definition.
#include <QCoreApplication>
#include <QMimeDatabase>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QMimeDatabase db;
    for (const QString &path : QCoreApplication::arguments().mid(1))
        std::printf("%s\n", qPrintable(db.mimeTypeForFile(path).name()));
    return 0;
}
