/*
 * Runs the app's open and save panels as modal QFileDialogs. Each request is turned into a file
 * mode, a name filter and options. showMessage switches every dialog to Qt's own widget dialog and
 * adds the message when there is one. Chosen files come back as std::filesystem paths, and a
 * cancelled dialog gives nullopt.
 */
#include "ui/panels/QtFileDialogs.h"

#include <memory>

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QStringList>

namespace quillmark {

namespace {

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

// One filter that accepts every allowed type, in both letter cases.
QString nameFilter(const std::vector<FileType>& types) {
    QStringList patterns;
    QStringList titles;
    for (FileType type : types) {
        // Each type contributes its title to the filter's label.
        titles << QString::fromUtf8(fileTypeTitle(type).data(), static_cast<int>(fileTypeTitle(type).size()));
        for (const std::string& extension : fileExtensions(type)) {
            // Each lower-case pattern is added once, with an upper-case twin, so a shared
            // extension is not repeated. The result reads like "A, B (*.x *.X *.y *.Y)".
            const QString lower = "*." + toQString(extension);
            if (!patterns.contains(lower))
                patterns << lower << lower.toUpper();
        }
    }
    return titles.join(", ") + " (" + patterns.join(' ') + ")";
}

// Qt's own dialog, so the message can stand under the file list.
void showMessage(QFileDialog& dialog, const std::string& message) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (message.empty())
        return;
    // The label goes into a new bottom row spanning every column. A dialog whose layout is not a
    // grid shows no message.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* label = new QLabel(toQString(message), &dialog);
        label->setWordWrap(true);
        grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    }
}

// A dialog that takes a file or a folder: confirming with either selected
// ends the dialog instead of opening the folder.
class FileOrFolderDialog final : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

  protected:
    // Confirming here ends the dialog with the selection instead of letting QFileDialog open a
    // selected folder. With nothing selected, confirming does nothing.
    void accept() override {
        if (!selectedFiles().isEmpty())
            QDialog::accept();
    }
};

} // namespace

std::optional<std::vector<std::filesystem::path>>
QtFileDialogs::runOpenPanel(const OpenPanelRequest& request) {
    // Only a request for both files and folders gets the subclass that accepts a selected folder.
    const bool filesAndFolders = request.canChooseFiles && request.canChooseDirectories;
    std::unique_ptr<QFileDialog> dialog = filesAndFolders ? std::make_unique<FileOrFolderDialog>(parent_)
                                                          : std::make_unique<QFileDialog>(parent_);
    dialog->setWindowTitle(toQString(request.title));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    showMessage(*dialog, request.message);
    // Folders alone use directory mode. Otherwise the mode picks one or many existing files, and a
    // folder can be chosen only through FileOrFolderDialog.
    if (request.canChooseDirectories && !request.canChooseFiles) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
    } else {
        dialog->setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                            : QFileDialog::ExistingFile);
        if (!request.allowedTypes.empty())
            dialog->setNameFilter(nameFilter(request.allowedTypes));
    }
    // The dialog is read-only when the request does not allow creating folders.
    dialog->setOption(QFileDialog::ReadOnly, !request.canCreateDirectories);
    if (request.directory)
        dialog->setDirectory(toQString(request.directory->string()));

    // Cancelling gives nullopt; accepting gives every selected path.
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    std::vector<std::filesystem::path> chosen;
    for (const QString& file : dialog->selectedFiles())
        chosen.emplace_back(file.toStdString());
    return chosen;
}

std::optional<std::filesystem::path> QtFileDialogs::runSavePanel(const SavePanelRequest& request) {
    QFileDialog dialog(parent_);
    dialog.setWindowTitle(toQString(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    showMessage(dialog, request.message);
    dialog.setNameFilter(nameFilter({request.allowedType}));
    // The type's first extension is appended when the typed name has none.
    dialog.setDefaultSuffix(toQString(fileExtensions(request.allowedType).front()));
    dialog.selectFile(toQString(request.suggestedName));
    dialog.setOption(QFileDialog::ReadOnly, !request.canCreateDirectories);
    // Cancelling, or accepting with nothing selected, gives nullopt; otherwise the first selected
    // path is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

} // namespace quillmark
