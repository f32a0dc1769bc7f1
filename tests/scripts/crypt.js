// Crypt: loading brings Buffer first; password records in memory with String and Buffer keys,
// their sizes, a wrong key, a changed byte and missing arguments.
Script.include("include/helpers.js");
Script.requireExtension("Crypt");

var names = [];
var list = Script.getExtensionList();
for (var i = 0; i < list.length; i++) {
    names[names.length] = list[i].name;
}
show("extensions", names.join(","));
show("info starts", Convert.toStringSource(list[1].info.substring(0, 7)));

function filled(text) {
    var b = new Buffer(text.length);
    b.set(0, text, 0, text.length);
    return b;
}

var sizes = [];
var lengths = [0, 1, 63, 64, 65, 128];
for (var i = 0; i < lengths.length; i++) {
    var data = "";
    for (var j = 0; j < lengths[i]; j++) {
        data += "d";
    }
    sizes[sizes.length] = lengths[i] + "->" + Crypt.passwordEncrypt("key", data).length;
}
show("record sizes", sizes.join(" "));

var record = Crypt.passwordEncrypt("pass word", "the data");
show("type", typeof(record));
show("round trip", Crypt.passwordDecrypt("pass word", record).toString());
show("Buffer key", Crypt.passwordDecrypt(filled("pass word"), record).toString());
show("wrong key", Crypt.passwordDecrypt("pass Word", record));
record.setU8(140, record.getU8(140) ^ 1);
show("changed byte", Crypt.passwordDecrypt("pass word", record));
show("Number key", Crypt.passwordEncrypt(5, "x"));
show("no data", Crypt.passwordEncrypt("key"));
show("empty Buffer key", Crypt.passwordEncrypt(new Buffer(0), "x"));
show("no key file", Crypt.passwordDecryptFile(null, "a", "b"));
