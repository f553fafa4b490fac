/*
 * Walks an ONNX model's raw protocol-buffer bytes without a full parser. It finds the model's
 * graph field, then the graph's input and initializer entries, and pulls only each entry's name.
 * Inputs also named among the initializers are dropped, leaving the rest in file order. A
 * malformed field at model or graph level makes the whole result none.
 */
#include "platform/ml/OnnxGraphInputs.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace quillmark::ml {

namespace {

// A protocol-buffer message read field by field; every read checks its bounds.
class Fields {
  public:
    explicit Fields(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    struct Field {
        std::uint32_t number = 0;
        std::span<const std::uint8_t> bytes; // length-delimited payload, else empty
    };

    // The next field, none at the end; `failed()` tells a broken message.
    std::optional<Field> next() {
        // Once failed, the reader reports the end from then on, so callers stop at the first none
        // and ask failed() whether it was the end or an error.
        if (position_ >= bytes_.size() || failed_)
            return std::nullopt;
        const std::optional<std::uint64_t> key = varint();
        if (!key)
            return fail();
        // The key's low three bits are the wire type and the rest the field number: key 0x5A is
        // field 11, type 2.
        Field field{static_cast<std::uint32_t>(*key >> 3), {}};
        switch (*key & 7) {
        case 0:
            if (!varint())
                return fail();
            break;
        case 1:
            if (!skip(8))
                return fail();
            break;
        case 2: {
            const std::optional<std::uint64_t> length = varint();
            // Comparing against the remaining bytes, instead of adding the length to position_,
            // keeps a huge length from wrapping around.
            if (!length || *length > bytes_.size() - position_)
                return fail();
            field.bytes = bytes_.subspan(position_, static_cast<std::size_t>(*length));
            position_ += static_cast<std::size_t>(*length);
            break;
        }
        case 5:
            if (!skip(4))
                return fail();
            break;
        // Group wire types 3 and 4, and unknown types, end the read as broken.
        default:
            return fail();
        }
        return field;
    }

    bool failed() const { return failed_; }

  private:
    std::optional<Field> fail() {
        failed_ = true;
        return std::nullopt;
    }

    bool skip(std::size_t count) {
        if (count > bytes_.size() - position_)
            return false;
        position_ += count;
        return true;
    }

    std::optional<std::uint64_t> varint() {
        std::uint64_t value = 0;
        // At most ten bytes of seven bits each; if the tenth byte still carries the continuation
        // bit, the varint is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            if (position_ >= bytes_.size())
                return std::nullopt;
            const std::uint8_t byte = bytes_[position_++];
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0)
                return value;
        }
        return std::nullopt;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

std::string text(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

// The `name` (field 1 of a value info, field 8 of a tensor) of a message.
std::optional<std::string> nameField(std::span<const std::uint8_t> message, std::uint32_t number) {
    Fields fields(message);
    // The first matching field wins. A broken entry yields no name rather than an error, so that
    // entry is simply skipped.
    while (const auto field = fields.next())
        if (field->number == number)
            return text(field->bytes);
    return std::nullopt;
}

} // namespace

std::optional<std::vector<std::string>> onnxGraphInputs(std::span<const std::uint8_t> model) {
    constexpr std::uint32_t modelGraph = 7;
    constexpr std::uint32_t graphInitializer = 5;
    constexpr std::uint32_t graphInput = 11;
    Fields top(model);
    std::optional<std::span<const std::uint8_t>> graph;
    while (const auto field = top.next())
        if (field->number == modelGraph)
            graph = field->bytes;
    if (top.failed() || !graph)
        return std::nullopt;
    std::vector<std::string> inputs;
    std::set<std::string> weights;
    Fields fields(*graph);
    while (const auto field = fields.next()) {
        if (field->number == graphInput) {
            if (auto name = nameField(field->bytes, 1))
                inputs.push_back(std::move(*name));
        } else if (field->number == graphInitializer) {
            if (auto name = nameField(field->bytes, 8))
                weights.insert(std::move(*name));
        }
    }
    if (fields.failed())
        return std::nullopt;
    // Removes inputs that are initializers: inputs {image, w1} with the weight w1 leave {image}.
    std::erase_if(inputs, [&](const std::string& name) { return weights.contains(name); });
    return inputs;
}

} // namespace quillmark::ml
