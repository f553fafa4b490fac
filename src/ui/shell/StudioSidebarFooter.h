#pragma once

// The foot of the sidebar: the sun/moon switch of the appearance and the
// "On this computer" mark.

class QWidget;

namespace quillmark {

class AppState;

QWidget* makeStudioSidebarFooter(AppState& state, QWidget* parent);

} // namespace quillmark
