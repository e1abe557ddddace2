/*
 * Wraps Qt's file dialogs so that callers get the chosen path as a UTF-8 string.
 */
#include "ui/dialogs/FileDialogs.h"

#include <QFileDialog>

namespace ui {

std::string ChooseXmlFileToOpen(QWidget* parent, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, {}, {}, filter).toStdString();
}

std::string ChooseXmlFileToSave(QWidget* parent, const QString& filter) {
    QFileDialog dialog(parent, {}, {}, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Skips the leading dot, so ".xml" is passed as "xml"; QFileDialog adds the dot itself.
    dialog.setDefaultSuffix(QString::fromLatin1(kXmlExtension + 1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst().toStdString();
}

} // namespace ui
