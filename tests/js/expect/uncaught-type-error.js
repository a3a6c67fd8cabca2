// status: 1
// stdout: before
// stderr: Uncaught TypeError: boom
print ('before');
throw new TypeError ('boom');
print ('after');
