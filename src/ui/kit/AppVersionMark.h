#pragma once

// The application's version in small monospaced ink ("1.4 (12)"), read to
// assistive technology as "Version 1.4 (12)". It ignores clicks.

#include "ui/kit/StudioText.h"

namespace quillmark {

class AppVersionMark : public StudioText {
    Q_OBJECT

  public:
    explicit AppVersionMark(QWidget* parent = nullptr);
    // A given label, for the version of another build.
    explicit AppVersionMark(const QString& label, QWidget* parent = nullptr);
};

} // namespace quillmark
