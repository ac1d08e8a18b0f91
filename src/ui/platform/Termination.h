#pragma once

class QCoreApplication;

namespace pelmo::ui {

// A kill, Ctrl+C or the end of the session ends the program without a question:
// the event loop ends and everything closes in order. Nothing is half-written in
// the store, whose writes are transactions. Where the system refuses the handler
// the program simply keeps its default behaviour.
void quitOnTermination(QCoreApplication& app);

}  // namespace pelmo::ui
