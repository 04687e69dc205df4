#pragma once
#include <QList>
#include <QString>

// The editor's text as the program sees it, kept beside the text widget.
//
// The widget counts a line break as one unit; here it is CR LF, two units,
// and every position of the program (selection, history records) counts
// them so. The copy follows the widget change by change, so reading it
// costs nothing, and a change builds the new text in the buffer the change
// before left behind, so a keystroke in a long text copies it once into
// memory that is already written.
class CrLfText
{
public:
    // `text` with every line break the widget would make of it (CR, LF,
    // CR LF, U+2029, U+FDD0, U+FDD1) written as CR LF.
    static QString withCrLf(const QString &text);

    const QString &text() const { return m_text; }
    // Counts every change of the text, so that what is derived from it can
    // tell whether it is still up to date.
    quint64 revision() const { return m_revision; }
    // Line breaks (CR LF pairs) in the text.
    qsizetype lineBreaks() const { return m_breaks.size(); }
    // The text's size in the widget's units.
    qsizetype widgetSize() const { return m_text.size() - m_breaks.size(); }

    // A new text: line breaks as CR LF (withCrLf gives them so).
    void reset(const QString &text);

    // Position in the widget <-> position in the text. Widget positions are
    // clamped to the text; a text position between a CR and its LF maps to
    // the end of that line.
    qint32 textPosition(qsizetype widgetPosition) const;
    qsizetype widgetPosition(qint32 textPosition) const;

    // A change the widget reported: from widget position `from`, `removed`
    // widget units went and `inserted` (its line breaks already CR LF)
    // came.
    struct Change
    {
        bool changed = false;
        // In the text: where it starts, where the old part ended and where
        // the new part ends.
        qsizetype start = 0;
        qsizetype oldEnd = 0;
        qsizetype newEnd = 0;
        // The text before the change; hand it back to recycle() when done.
        QString before;
    };
    // A change that gives back the text it replaces (the widget reports
    // composition and format changes so) changes nothing: `changed` false.
    Change apply(qsizetype from, qsizetype removed, const QString &inserted);
    // Keeps the buffer of a text nobody holds any more for the next change.
    void recycle(QString &&old);

private:
    // Index of the first break whose CR lies at or after `position`.
    qsizetype breakIndexAt(qsizetype position) const;
    static void collectBreaks(QStringView text, qsizetype offset, QList<qsizetype> &out);

    QString m_text;
    QString m_spare;
    // Text position of the CR of every CR LF, in order.
    QList<qsizetype> m_breaks;
    quint64 m_revision = 0;
};
