#pragma once

// The scenarios of the desk benchmark, one file each; every one prints its
// own figures and returns 0 on success.

namespace quillmark::bench {

// (a) The Desk playing a 3840x2160 30-fps master: first picture, longest
// stall over 10 s of playback, GUI time per frame.
int runDeskPlayback();
// (b) An In handle dragged every 8 ms with 500 stills and 200 projects.
int runInHandleDrag();
// (c) A 500-line lyrics desk: first paint, longest stall per keystroke.
int runLyricsDesk();
// (d) "Share pack…" on 240 stills with a passcode: longest stall while the
// key derivation and the sealing run.
int runSharePack();

} // namespace quillmark::bench
