// Making and ending the session, stopping its tasks, and the rules of a
// large master's upscale notice.

#include "app/master/MasterSession.h"

#include <QCoreApplication>
#include <QEvent>

#include "app/ProjectStore.h"
#include "model/ExportOptions.h"
#include "model/Preferences.h"
#include "platform/system/UserDefaults.h"

namespace quillmark {

namespace {

// Only metalFX and realESRGAN count as doubling a still's size; for any other engine, original
// included, keepUpscaleOffForLargeMaster leaves the export options as they are.
bool upscalesByTwo(StillUpscale engine) {
    return engine == StillUpscale::metalFX || engine == StillUpscale::realESRGAN;
}

} // namespace

MasterSession::MasterSession(ProjectStore& store, Links links, QObject* parent)
    : QObject(parent), store_(store), links_(std::move(links)) {}

MasterSession::~MasterSession() {
    // tasks_ is declared last and so is destroyed first, but stopping here joins the workers while
    // links_ and state_ are still whole for any hop they make.
    tasks_.stopAll();
}

void MasterSession::stopMotionRebuild() {
    tasks_.motionRebuildTask.cancel();
}

void MasterSession::stopLyricAudioCheck() {
    tasks_.lyricAudioTask.cancel();
}

void MasterSession::stopAndJoinTasks() {
    tasks_.stopAll();
    // What a finished grab or pass posted is applied now; anything it starts
    // is stopped again.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // Applying the posted results can start new tasks, such as a readable preview after a restore;
    // the second stop ends those too.
    tasks_.stopAll();
}

void MasterSession::dismissUpscaleNotice(const QuillmarkProject& project) {
    auto defaults = UserDefaults::standard();
    // The true flag files this under the upscale notice, where dismissPathCard passes false; the
    // signature keys the dismissal to this master.
    dismissDeskNotice(project.id, true, fourKNoticeSignature(project), defaults);
    // Only this notice is cleared; another status message stays up.
    if (store_.statusNotice() == StatusNotice::fourKUpscale)
        store_.setStatus("");
    links_.deskNoticesChanged();
}

void MasterSession::dismissPathCard(const QuillmarkProject& project) {
    auto defaults = UserDefaults::standard();
    dismissDeskNotice(project.id, false, pathCardSignature(project), defaults);
    links_.deskNoticesChanged();
}

void MasterSession::keepUpscaleOffForLargeMaster() {
    // With no 2× engine set, the export-options change rule is not run at all.
    if (!upscalesByTwo(store_.exportOptions().stillUpscale))
        return;
    // The options are changed on a copy and sent through links_, so their change rule runs instead
    // of a direct write.
    ExportOptions options = store_.exportOptions();
    options.stillUpscale = StillUpscale::original;
    links_.setExportOptions(options);
    if (store_.statusNotice() == StatusNotice::fourKUpscale)
        store_.setStatus("");
}

} // namespace quillmark
