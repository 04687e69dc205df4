#pragma once
#include "settings/OptionPage.h"

#include <QWidget>

class FileChooser;
class Prompter;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

// A page of the options dialog: its widgets, and the OptionPage contract
// for taking and giving back values. Every change of a control marks the
// page modified, which enables Apply.
class OptionPageWidget : public QWidget, public OptionPage
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    // Why the values shown cannot be applied, "" when they can.
    virtual QString problem() const { return {}; }

protected:
    void markModified() { setModified(true); }
};

// フォルダ設定: the user folder, the two programs, the exchange encoding.
class CPageDir : public OptionPageWidget
{
    Q_OBJECT

public:
    CPageDir(FileChooser *chooser, Prompter *prompter, QWidget *parent = nullptr);

    QLineEdit *userFolder() const { return m_user; }
    QLineEdit *editorFile() const { return m_editor; }
    QLineEdit *appFile() const { return m_app; }
    QComboBox *encoding() const { return m_encoding; }
    QToolButton *userBrowse() const { return m_userBrowse; }
    QToolButton *editorBrowse() const { return m_editorBrowse; }
    QToolButton *appBrowse() const { return m_appBrowse; }

protected:
    void loadValues(const QuillorySettings &settings) override;
    void applyValues(QuillorySettings &settings) const override;

private:
    void browseFolder();
    void browseProgram(QLineEdit *box, const QString &title);

    FileChooser *m_chooser;
    Prompter *m_prompter;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_editor = nullptr;
    QLineEdit *m_app = nullptr;
    QComboBox *m_encoding = nullptr;
    QToolButton *m_userBrowse = nullptr;
    QToolButton *m_editorBrowse = nullptr;
    QToolButton *m_appBrowse = nullptr;
    qint32 m_loadedEncoding = 0;
};

// ツリー and エディタ: font, size, colours (and the editor's margin).
class CPageFont : public OptionPageWidget
{
    Q_OBJECT

public:
    enum class Pane { Tree, Editor };
    CPageFont(Pane pane, QWidget *parent = nullptr);

    QComboBox *fontName() const { return m_font; }
    QSpinBox *fontSize() const { return m_size; }
    QSpinBox *margin() const { return m_margin; } // nullptr on the tree page
    QPushButton *textColourButton() const { return m_textButton; }
    QPushButton *backColourButton() const { return m_backButton; }
    QLineEdit *sample() const { return m_sample; }

    static constexpr int MinSize = 4;
    static constexpr int MaxSize = 32;
    static constexpr int MaxMargin = 50;

protected:
    void loadValues(const QuillorySettings &settings) override;
    void applyValues(QuillorySettings &settings) const override;

private:
    void chooseColour(qint32 &colour);
    void paintSample();

    Pane m_pane;
    QComboBox *m_font = nullptr;
    QSpinBox *m_size = nullptr;
    QSpinBox *m_margin = nullptr;
    QPushButton *m_textButton = nullptr;
    QPushButton *m_backButton = nullptr;
    QLineEdit *m_sample = nullptr;
    QString m_fontName;
    qint32 m_textColour = 0;
    qint32 m_backColour = 0;
};

// 書式指定: the manuscript sheet (fixed) and the user's page format.
class CPageFormat : public OptionPageWidget
{
    Q_OBJECT

public:
    explicit CPageFormat(QWidget *parent = nullptr);

    QLineEdit *charsPerLine() const { return m_row; }
    QLineEdit *linesPerPage() const { return m_col; }
    QString problem() const override;

protected:
    void loadValues(const QuillorySettings &settings) override;
    void applyValues(QuillorySettings &settings) const override;

private:
    QLineEdit *m_row = nullptr;
    QLineEdit *m_col = nullptr;
};

// 動作: eight switches and the two heading strings, shown escaped.
class CPageAction : public OptionPageWidget
{
    Q_OBJECT

public:
    explicit CPageAction(QWidget *parent = nullptr);

    // In the order of the page, top to bottom.
    enum Switch { TitleText, DisplayLabel, FileSaveMsg, BackupFile, TreeExpand, TextPath, LabelNameFlag, BLabelLine, SwitchCount };
    QCheckBox *switchBox(Switch which) const { return m_switches[which]; }
    QLineEdit *headingTop() const { return m_top; }
    QLineEdit *headingEnd() const { return m_end; }

protected:
    void loadValues(const QuillorySettings &settings) override;
    void applyValues(QuillorySettings &settings) const override;

private:
    QCheckBox *m_switches[SwitchCount] = {};
    QLineEdit *m_top = nullptr;
    QLineEdit *m_end = nullptr;
};
