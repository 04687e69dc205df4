#pragma once
#include <QString>
#include <QStringList>

class CTreeList;
struct NativeHeader;

// The command-line tool: convert and inspect outline files with the same
// readers and writers as the editor. Output goes to stdout, messages one per
// line to stderr; run() returns the exit status.
class QuilloryTool
{
public:
    enum Status { Success = 0, FileFailure = 1, UsageError = 2 };

    int run(const QStringList &arguments);

private:
    struct Options
    {
        QString command;
        int from = 0;
        int to = 2;
        qint64 row = 30;
        qint64 col = 40;
        // export
        int target = 2; // an export target: 0 item, 1 level, 2 all
        qint64 item = 1;
        bool headings = false;
        QString top;
        QString end;
        QStringList files;
    };

    bool parse(const QStringList &arguments, Options &options, QString &problem) const;
    // Reads the command's first file as the editor's open does, with the
    // --from encoding. False after a message when nothing could be read.
    bool readInput(const Options &options, CTreeList &store, NativeHeader &header);
    int convert(const Options &options);
    int list(const Options &options);
    int detect(const Options &options);
    int info(const Options &options);
    int exportText(const Options &options);
};
