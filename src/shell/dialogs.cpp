/*
 * Shows modal file and message boxes over the active window and returns the user's answer. Opening
 * and saving share one routine, which translates the filter and turns a cancelled dialog into an
 * empty optional. Each call blocks in exec() until the box is closed.
 */
#include "shell/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

const QString Title = QStringLiteral("CORVANE");

std::optional<QString> Run(QFileDialog::AcceptMode mode, const QString& title, const QString& filter,
                           const QString& name) {
    QFileDialog dialog(QApplication::activeWindow(), title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    // Opening demands a file that exists; saving must also accept a name that is still new.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(QtFilter(filter));
    if (!name.isEmpty()) dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

}  // namespace

// Takes the first two parts between bars and rebuilds the pattern in brackets: "ASCII Files
// (*.dat) |*.dat|" becomes "ASCII Files (*.dat)", and "All (*.*)|*.*" becomes "All (*)". A text
// without a bar has no second part, so it gets "*".
QString QtFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    QString description = parts.value(0).trimmed();
    QString pattern = parts.value(1).trimmed();
    if (pattern == "*.*" || pattern.isEmpty()) pattern = "*";
    const qsizetype open = description.indexOf('(');
    if (open >= 0) description = description.left(open).trimmed();
    // Both texts go in with one arg() call, so a "%2" inside the description is not taken for a
    // placeholder.
    return QString("%1 (%2)").arg(description, pattern);
}

std::optional<QString> QtDialogs::openFile(const QString& title, const QString& filter, const QString& name) {
    return Run(QFileDialog::AcceptOpen, title, filter, name);
}

std::optional<QString> QtDialogs::saveFile(const QString& title, const QString& filter, const QString& name) {
    return Run(QFileDialog::AcceptSave, title, filter, name);
}

void QtDialogs::message(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, Title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtDialogs::ask(const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // Closing the box or pressing Escape counts as No.
    return box.exec() == QMessageBox::Yes;
}

void QtDialogs::beep() { QApplication::beep(); }
