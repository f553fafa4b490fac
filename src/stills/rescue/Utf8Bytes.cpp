#include "stills/rescue/Utf8Bytes.h"

#include <QStringDecoder>

namespace quillmark {

std::optional<std::string> utf8TextOf(std::span<const std::uint8_t> bytes) {
    // Stateless keeps a leading byte-order mark as a character, so the text
    // returned is exactly the bytes given.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QByteArrayView view(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<qsizetype>(bytes.size()));
    const QString decoded = decoder.decode(view);
    if (decoder.hasError())
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace quillmark
