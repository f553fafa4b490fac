#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace quillmark {

// A 128-bit identity. Its text form is the standard 8-4-4-4-12 grouping in
// upper-case hexadecimal; parsing accepts either case.
class Uuid {
public:
    Uuid() = default; // the nil identity (all zero)
    explicit Uuid(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}

    static Uuid random();
    static std::optional<Uuid> fromString(std::string_view text);

    std::string toString() const;
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }
    bool isNil() const;

    auto operator<=>(const Uuid&) const = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

void to_json(nlohmann::json& json, const Uuid& uuid);
void from_json(const nlohmann::json& json, Uuid& uuid);

} // namespace quillmark

template <> struct std::hash<quillmark::Uuid> {
    std::size_t operator()(const quillmark::Uuid& uuid) const noexcept;
};
