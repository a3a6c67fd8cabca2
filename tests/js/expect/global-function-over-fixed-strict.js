// status: 1
// stdout: first
// stderr: Uncaught TypeError
// also: parts/strict-function-undefined.js
// The same in strict code, here in the second file of a run: the first file
// has run, the second stops before its first statement.
print ('first');
