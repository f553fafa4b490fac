/*
 * A StudioText showing the application's version in 10-point medium monospaced ink, with an
 * accessible name prefixed by "Version ".
 */
#include "ui/kit/AppVersionMark.h"

#include "model/DisplayTexts.h"
#include "ui/kit/StudioFont.h"

namespace quillmark {

AppVersionMark::AppVersionMark(QWidget* parent)
    : AppVersionMark(QString::fromStdString(appVersionLabel()), parent) {}

AppVersionMark::AppVersionMark(const QString& label, QWidget* parent)
    : StudioText(label, studioMonoFont(10, QFont::Medium), StudioRole::ink, 1, parent) {
    setAccessibleName(QStringLiteral("Version ") + label);
}

} // namespace quillmark
