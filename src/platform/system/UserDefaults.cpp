/*
 * Reads and writes preferences in one INI file through QSettings, opening it again for every call,
 * so no values are held in memory. Readers check the stored type and answer with none, 0 or false
 * when it does not match. Writers create the file's folder and flush each change to disk right
 * away.
 */
#include "platform/system/UserDefaults.h"

#include "platform/system/XdgFolders.h"

#include <cmath>
#include <cstdlib>
#include <system_error>

#include <QDir>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// Passes the size explicitly, so a string_view that is not null-terminated converts correctly as
// UTF-8.
QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QSettings openSettings(const fs::path& file) {
    return QSettings(QString::fromStdString(file.string()), QSettings::IniFormat);
}

QVariant storedValue(const fs::path& file, std::string_view key) {
    return openSettings(file).value(qtText(key));
}

// Errors while creating the folder are ignored; if the folder cannot be made, QSettings simply
// fails to write, and nothing is thrown.
void store(const fs::path& file, std::string_view key, const QVariant& value) {
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    QSettings settings = openSettings(file);
    settings.setValue(qtText(key), value);
    settings.sync();
}

// The value kinds a single text, number or switch reader refuses.
bool isCollection(const QVariant& value) {
    const int type = value.typeId();
    return type == QMetaType::QVariantMap || type == QMetaType::QVariantList ||
           type == QMetaType::QStringList || type == QMetaType::QVariantHash;
}

} // namespace

fs::path UserDefaults::standardFile() {
    return xdgBaseFolder("XDG_CONFIG_HOME", ".config") / "Quillmark" / "preferences.ini";
}

UserDefaults UserDefaults::standard() {
    return UserDefaults(standardFile());
}

UserDefaults::UserDefaults(fs::path file) : file_(std::move(file)) {}

bool UserDefaults::contains(std::string_view key) const {
    return openSettings(file_).contains(qtText(key));
}

std::optional<std::string> UserDefaults::stringValue(std::string_view key) const {
    const QVariant value = storedValue(file_, key);
    if (!value.isValid() || isCollection(value))
        return std::nullopt;
    // Scalar values of any kind come back as their text; the number 2 reads as "2".
    return value.toString().toStdString();
}

double UserDefaults::doubleValue(std::string_view key) const {
    const QVariant value = storedValue(file_, key);
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    return isNumber ? number : 0.0;
}

bool UserDefaults::boolValue(std::string_view key) const {
    const QVariant value = storedValue(file_, key);
    // Collections are refused before toBool, so a stored list never reads as true.
    return value.isValid() && !isCollection(value) && value.toBool();
}

std::optional<std::map<std::string, std::string>> UserDefaults::stringDictionary(std::string_view key) const {
    const QVariant value = storedValue(file_, key);
    // Only a map counts; a list or a hash stored under the key gives none.
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    std::map<std::string, std::string> dictionary;
    const QVariantMap map = value.toMap();
    for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
        // A single value that is not text rejects the whole dictionary instead of dropping that
        // entry.
        if (entry.value().typeId() != QMetaType::QString)
            return std::nullopt;
        dictionary.emplace(entry.key().toStdString(), entry.value().toString().toStdString());
    }
    return dictionary;
}

void UserDefaults::setString(std::string_view key, std::string_view value) {
    store(file_, key, qtText(value));
}

void UserDefaults::setDouble(std::string_view key, double value) {
    // NaN and the infinities become 0.0, because an INI value holding them would not read back as
    // a number.
    store(file_, key, std::isfinite(value) ? value : 0.0);
}

void UserDefaults::setBool(std::string_view key, bool value) {
    store(file_, key, value);
}

void UserDefaults::setStringDictionary(std::string_view key,
                                       const std::map<std::string, std::string>& value) {
    QVariantMap map;
    for (const auto& [entryKey, entryValue] : value)
        map.insert(qtText(entryKey), qtText(entryValue));
    store(file_, key, map);
}

void UserDefaults::remove(std::string_view key) {
    QSettings settings = openSettings(file_);
    // For an absent key it returns before remove and sync, so nothing is written to the file.
    if (!settings.contains(qtText(key)))
        return;
    settings.remove(qtText(key));
    settings.sync();
}

} // namespace quillmark
