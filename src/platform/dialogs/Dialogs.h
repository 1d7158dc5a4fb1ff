#pragma once
// The one seam for modal questions and messages: the real implementation shows
// Qt dialogs, tests install a scripted one so nothing they drive ever blocks.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

class QWidget;

namespace dialogs {

enum class Answer { Yes, No, Cancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void message(const QString& text) = 0;                 // ShowMessage
    virtual void error(const QString& text) = 0;                   // an error report
    virtual Answer question(const QString& text, bool withCancel = false) = 0;
    virtual std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) = 0;
    virtual QString openFile(const QString& caption, const QString& filter) = 0;
    virtual QString saveFile(const QString& caption, const QString& filter) = 0;
};

Dialogs& current();
// Installs another implementation (tests); nullptr restores the real one.
void install(Dialogs* d);
// The window the real dialogs are parented to.
void setParentWindow(QWidget* w);

inline void message(const QString& t) { current().message(t); }
inline void error(const QString& t) { current().error(t); }
inline bool yes(const QString& t) { return current().question(t) == Answer::Yes; }

}  // namespace dialogs
