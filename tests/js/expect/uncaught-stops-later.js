// also: parts/never.js
// status: 1
// stderr: Uncaught Error: stop
throw new Error ('stop');
