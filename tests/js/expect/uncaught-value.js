// status: 1
// stderr: Uncaught 42
throw 42;
