// Only beside delegates.js.
return "found beside delegates.js";
