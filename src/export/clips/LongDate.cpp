#include "export/clips/LongDate.h"

#include <QDateTime>
#include <QLocale>

namespace quillmark::MediaExporter {

// Converts the time point to epoch milliseconds, takes the calendar day in local time, and formats
// it with a fixed US English locale so month names never follow the system language.
std::string longDateText(Date date) {
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    const QDate day = QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::LocalTime).date();
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(day, QStringLiteral("MMMM d, yyyy"))
        .toStdString();
}

} // namespace quillmark::MediaExporter
