/*
 * Plain decisions for one still's Rescue block: whether its banner shows, whether the banner
 * points to the key, which block follows, and the size label.
 */
#include "ui/sheets/RescueActionRules.h"

#include "stills/rescue/RescueError.h"

namespace quillmark {

bool rescueBannerShown(const std::optional<Uuid>& bannerID, std::string_view banner, const Uuid& stillID) {
    return bannerID && *bannerID == stillID && !banner.empty();
}

bool showsKeyRecovery(std::string_view banner) {
    // Exact matches against the three fixed error sentences come first; the word check then
    // catches other quota or rate-limit messages.
    for (const RescueError& error :
         {RescueError::rateLimited(), RescueError::unauthorized(), RescueError::missingKey()})
        if (banner == error.what())
            return true;
    // Qt's case-insensitive contains needs a QString, so the UTF-8 view is converted first.
    const QString text = QString::fromUtf8(banner.data(), static_cast<qsizetype>(banner.size()));
    return text.contains(QStringLiteral("quota"), Qt::CaseInsensitive) ||
           text.contains(QStringLiteral("rate limit"), Qt::CaseInsensitive);
}

RescueBlock rescueBlock(bool running, bool requested, bool hasCreative) {
    if (running || requested)
        return RescueBlock::running;
    return hasCreative ? RescueBlock::compareHint : RescueBlock::actions;
}

QString rescueSizeLabel(RescueSize size) {
    // Any size other than uhd gets the smaller label.
    return size == RescueSize::uhd ? QStringLiteral("3840\u00d72160") : QStringLiteral("2048\u00d71152");
}

} // namespace quillmark
