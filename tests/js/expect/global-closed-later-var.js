// also: parts/strict-var-later.js
// status: 1
// stdout: closed
// stderr: Uncaught TypeError
var kept = 1;
Object.preventExtensions (this);
print ('closed');
