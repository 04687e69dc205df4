#pragma once
#include <QDialog>

class CQuilloryDoc;
class QPlainTextEdit;
class QPushButton;

// A read-only window beside the main one, showing the document's viewer
// text as it was when the window opened: its first line as the caption,
// the rest as the content, in the editor's font face at 18 pixels with the
// editor's margins. Any number may be open; each is deleted when closed.
class CTextView : public QDialog
{
    Q_OBJECT

public:
    CTextView(const CQuilloryDoc &doc, QWidget *owner);

    QPlainTextEdit *content() const { return m_content; }
    QPushButton *closeButton() const { return m_close; }

protected:
    void done(int result) override;

private:
    QPlainTextEdit *m_content = nullptr;
    QPushButton *m_close = nullptr;
};
