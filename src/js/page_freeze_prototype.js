// Stops a page from changing how the shell's scripts behave through the
// built-in prototypes they use.
Object.freeze(Object.prototype);
