/*
 * Shows modal messages, questions and file pickers through Qt's static dialog functions. Callers
 * reach them through current(), which hands out what install last set, or the Qt implementation
 * when that was nullptr or nothing was installed.
 */
#include "platform/dialogs/Dialogs.h"

#include <QtWidgets/QFileDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMessageBox>
#include <QtCore/QPointer>

namespace dialogs {
namespace {

// Turns null by itself when the widget is destroyed, so later dialogs open without a parent
// instead of using a dangling pointer.
QPointer<QWidget> parentWindow;

class QtDialogs : public Dialogs {
public:
    void message(const QString& text) override { QMessageBox::information(parentWindow, QString(), text); }
    void error(const QString& text) override { QMessageBox::critical(parentWindow, QStringLiteral("Error"), text); }
    Answer question(const QString& text, bool withCancel) override {
        auto buttons = QMessageBox::Yes | QMessageBox::No;
        if (withCancel) buttons |= QMessageBox::Cancel;
        auto r = QMessageBox::question(parentWindow, QStringLiteral("Confirm"), text, buttons);
        return r == QMessageBox::Yes ? Answer::Yes : r == QMessageBox::No ? Answer::No : Answer::Cancel;
    }
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) override {
        bool ok = false;
        QString s = QInputDialog::getText(parentWindow, caption, prompt, QLineEdit::Normal, value, &ok);
        // Empty text that was accepted is still an answer; only a dismissed dialog gives nullopt.
        if (!ok) return std::nullopt;
        return s;
    }
    QString openFile(const QString& caption, const QString& filter) override {
        return QFileDialog::getOpenFileName(parentWindow, caption, QString(), filter);
    }
    QString saveFile(const QString& caption, const QString& filter) override {
        return QFileDialog::getSaveFileName(parentWindow, caption, QString(), filter);
    }
};

QtDialogs real;
Dialogs* active = &real;

}  // namespace

Dialogs& current() { return *active; }
// The pointer is kept but not owned: d must stay alive until another install replaces it.
void install(Dialogs* d) { active = d ? d : &real; }
void setParentWindow(QWidget* w) { parentWindow = w; }

}  // namespace dialogs
