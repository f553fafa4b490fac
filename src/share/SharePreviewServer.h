#pragma once

// The running preview server of one Share folder, as the application model
// holds it: it only ever stops it (at the next preview, at the end of a
// preview and at quit).

namespace quillmark {

class SharePreviewServer {
  public:
    virtual ~SharePreviewServer() = default;
    virtual void stop() = 0;
};

} // namespace quillmark
