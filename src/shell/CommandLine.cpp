/*
 * Answers --help and --version without starting the program: the arguments are scanned in order,
 * and the first request found is turned into the text to print.
 */
#include "shell/CommandLine.h"

#include "Messages.h"

using namespace Qt::StringLiterals;

namespace CommandLine {

InfoRequest infoRequest(const QStringList &arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--"_s)
            break;
        // Skipping the next argument keeps a file named "--help" after --screenshot from being
        // taken as a request.
        if (argument == u"--screenshot"_s)
            ++i;
        else if (argument == u"--help"_s || argument == u"-h"_s)
            return InfoRequest::Help;
        else if (argument == u"--version"_s)
            return InfoRequest::Version;
    }
    return InfoRequest::None;
}

QString infoText(InfoRequest request)
{
    switch (request) {
    case InfoRequest::Help:
        return Msg::text(Msg::ProgramHelp);
    case InfoRequest::Version:
        return Msg::text(Msg::ProgramVersion).arg(QLatin1String(QUILLORY_VERSION));
    case InfoRequest::None:
        break;
    }
    return QString();
}

} // namespace CommandLine
