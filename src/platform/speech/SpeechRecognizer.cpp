/*
 * Chooses a recognizer by language: only an "en" locale gets a PocketSphinxRecognizer, and any
 * other locale gets none. Authorization always answers authorized. The locale names come from Qt's
 * system locale.
 */
#include "platform/speech/SpeechRecognizer.h"

#include <QLocale>

#include "platform/speech/PocketSphinxRecognizer.h"

namespace quillmark::speech {

namespace {

// "en-US", "en_GB.UTF-8", "EN" → "en".
std::string languageOf(const std::string& localeIdentifier) {
    // Stops at the first separator and lowercases ASCII only; an empty identifier gives "", which
    // is not "en".
    std::string language;
    for (char c : localeIdentifier) {
        if (c == '-' || c == '_' || c == '.' || c == '@')
            break;
        language.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    return language;
}

} // namespace

SpeechAuthorizationStatus speechAuthorizationStatus() {
    return SpeechAuthorizationStatus::authorized;
}

SpeechAuthorizationStatus requestSpeechAuthorization() {
    return SpeechAuthorizationStatus::authorized;
}

std::shared_ptr<SpeechRecognizer> makeSpeechRecognizer(const std::string& localeIdentifier) {
    if (languageOf(localeIdentifier) != "en")
        return nullptr;
    return std::make_shared<PocketSphinxRecognizer>();
}

std::string currentLocaleIdentifier() {
    // Underscores become hyphens, so "en_US" becomes "en-US"; a name without one, such as "C", is
    // unchanged.
    std::string name = QLocale::system().name().toStdString(); // "en_US", or "C"
    for (char& c : name)
        if (c == '_')
            c = '-';
    return name;
}

std::string defaultLanguageIdentifier() {
    return QLocale::languageToCode(QLocale::system().language()).toStdString();
}

} // namespace quillmark::speech
