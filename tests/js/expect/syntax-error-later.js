// also: parts/broken.js
// status: 1
// stderr: Uncaught SyntaxError
print ('the first file never runs either');
