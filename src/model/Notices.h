#pragma once
#include <QString>
#include <QStringList>

// What an operation has to tell the user, as the texts to show, in the order
// they arose. Nothing in the store or the files shows them: the document
// puts them through its prompter, the tool on standard error. An empty list
// holds no allocation, so results on the read path carry one for free.
class Notices
{
public:
    void add(const QString &text) { m_texts.append(text); }
    void add(const Notices &more) { m_texts.append(more.m_texts); }

    bool isEmpty() const { return m_texts.isEmpty(); }
    const QStringList &texts() const { return m_texts; }
    QStringList::const_iterator begin() const { return m_texts.cbegin(); }
    QStringList::const_iterator end() const { return m_texts.cend(); }

private:
    QStringList m_texts;
};
