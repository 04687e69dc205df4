#pragma once
#include <QString>
#include <QStringList>

class CQuilloryDoc;

// The decisions of the external editor round trip; the window starts the
// program and waits. The current item's text without its label line goes to
// the exchange file in the work folder, the editor program gets that file's
// path as its one argument, and what comes back replaces the editor's text
// when it differs by more than a final line break.
class ExternalEdit
{
public:
    enum class Outcome {
        Unchanged,  // nothing to take: the editor's text stays
        Replaced,   // the editor shows the new text, as one undoable change
        Unreadable, // the file could not be read back: told, text kept
    };

    explicit ExternalEdit(CQuilloryDoc &doc);

    // The exchange file for the document's user folder.
    static QString exchangePath(const CQuilloryDoc &doc);
    // Equal once each has lost its trailing line feeds, then its trailing CRs.
    static bool sameText(QStringView a, QStringView b);

    // Writes the editor's text back and the exchange file out. False, with
    // nothing to start, in single-page mode (no item to edit) and when the
    // file could not be written (the message has been shown: an old file
    // from an earlier round trip must not come back as this item's text).
    bool begin();
    const QString &program() const { return m_program; }
    QStringList arguments() const { return {m_path}; }
    const QString &path() const { return m_path; }

    // Whether the exchange file now reads as other than what was sent.
    bool fileChanged() const;
    // Reads the file back and applies it.
    Outcome finish();

private:
    CQuilloryDoc &m_doc;
    QString m_program;
    QString m_path;
    QString m_label;
    QString m_sent;
    int m_encoding = 0;
};
