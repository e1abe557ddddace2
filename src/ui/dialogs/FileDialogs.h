#pragma once
// The file dialogs of the macro and profile files: XML files, and a saved name typed without an
// extension gets ".xml" (the dialog then asks before it replaces a file of that name).

#include <QString>

#include <string>

class QWidget;

namespace ui {

inline constexpr const char* kXmlExtension = ".xml";

// The chosen file, or empty when the dialog was cancelled.
std::string ChooseXmlFileToOpen(QWidget* parent, const QString& filter);
std::string ChooseXmlFileToSave(QWidget* parent, const QString& filter);

} // namespace ui
