#pragma once

// The Print 2× network: installed once from the archive the studio names in
// its settings (an https address and the archive's SHA-256), then loaded from
// the models folder. Installing downloads the archive, checks its checksum,
// unpacks it, loads the ONNX model it holds and keeps that as
// "SuperRes-x2.onnx". One installation runs at a time; callers that arrive
// meanwhile wait for it and share its model.

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

#include "platform/ml/SuperResModel.h"
#include "platform/net/HttpDownload.h"

namespace quillmark {

struct SuperResModelSettings {
    std::string archiveAddress;
    std::string archiveSha256;

    // The settings "superResModelArchiveURL" and "superResModelArchiveSHA256"
    // of the user defaults; empty when unset.
    static SuperResModelSettings fromUserDefaults();
    static constexpr const char* addressKey = "superResModelArchiveURL";
    static constexpr const char* checksumKey = "superResModelArchiveSHA256";
};

class SuperResModelStore {
  public:
    static constexpr const char* archiveName = "SuperRes-x2.zip";
    static constexpr const char* modelName = "SuperRes-x2.onnx";

    SuperResModelStore() = default;
    // With fixed download limits (tests lower the time limits).
    explicit SuperResModelStore(net::DownloadLimits limits) : limits_(limits) {}

    static SuperResModelStore& shared();

    // "Quillmark/Models" in the Application Support folder, created with its
    // parents; throws FileOperationError when it cannot be.
    static std::filesystem::path modelsFolder();

    // The installed model, loaded once per file; installs it first when the
    // models folder has none. Errors: LocalUpscalerError(realESRGANUnavailable)
    // with the download, checksum, unpack or missing-model detail,
    // net::NetworkError, ml::SuperResModelError, file-system errors, and
    // Cancelled when `stop` is requested while waiting or downloading.
    std::shared_ptr<ml::SuperResModel> loadModel(std::stop_token stop);

    // How many installations have started (a download each).
    int installationsStarted() const;

  private:
    std::shared_ptr<ml::SuperResModel> install(const std::filesystem::path& folder, std::stop_token stop);

    net::DownloadLimits limits_;
    mutable std::mutex lock_;
    std::condition_variable_any changed_;
    bool busy_ = false;
    int installations_ = 0;
    std::shared_ptr<ml::SuperResModel> loaded_;
};

} // namespace quillmark
