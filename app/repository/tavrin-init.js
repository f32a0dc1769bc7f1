// The start script of the client: every executive of the program runs it as the last step of
// its start-up, the UI thread's and the worker's alike.

// Both threads call it once their start-up is done. The strip page does the polling itself, so
// the threads have nothing further to do.
Application.initClient = function () {
};

// The strip runs it in the UI thread each time a question window closes.
function userAnswer() {
}
