// status: 1
// stderr: Uncaught exception
// Neither a name nor a text: an object without a prototype has no toString.
throw Object.create (null);
