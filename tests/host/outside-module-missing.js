// The test host without the module of its extensions that need OpenSSL or libpng beside it:
// requiring one fails as for any extension that cannot be opened, and the others still load.
Script.requireExtension("Console");
var names = ["Crypt", "OpenSSL", "Pixel32", "Crypt"];
for (var i = 0; i < names.length; i++) {
    try {
        Script.requireExtension(names[i]);
        Console.writeLn(names[i] + " loaded");
    } catch (e) {
        Console.writeLn(names[i] + ": " + e.message);
    }
}
Script.requireExtension("Base64");
Console.writeLn(typeof(Base64) + " " + typeof(Crypt));
