// also: parts/uses-shared.js
// stdout: first
// stdout: from the first file
var shared = 'from the first file';
print ('first');
