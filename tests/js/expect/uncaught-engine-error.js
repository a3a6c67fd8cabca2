// status: 1
// stderr: Uncaught TypeError
var nothing = null;
nothing.property;
