// The save classes as the game's earlier releases declared them, driven by the platform's own
// BinaryFormatter. The C++ tests run this program to write files for our reader, to read files our
// writer made, and to time the platform serializer.
//
//   write FILE COUNT CAPACITY [i:]field=value ...   COUNT new records; CAPACITY -1 lets the list grow;
//                                                   i:lang=@j gives record i record j's text object
//   shaped FILE KIND                                one record written through a surrogate that shapes
//                                                   its members: nooptional, reordered, extra
//   dump FILE                                       the container as one JSON object
//   rewrite IN OUT                                  read IN and write the same graph to OUT
//   time COUNT                                      ns per write and per read of a one-record save
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class Save {
    public static Save current;

    [OptionalField] public int money;
    [OptionalField] public int mana;
    [OptionalField] public bool shadows;
    [OptionalField] public float lightIntensity;
    [OptionalField] public bool sounds;
    [OptionalField] public int hearths;
    [OptionalField] public int framerate;
    [OptionalField] public bool autoLogIn;
    [OptionalField] public int extracoins;
    [OptionalField] public int numOfShoots;
    [OptionalField] public int numOfJumps;
    [OptionalField] public int numOfMana;
    public bool firstPlay;
    public bool music;
    public string lang;
    public bool negationButtons;
    public bool leaf, blueMushroom, bone, daisy, mistletoe, redMushroom, blueFish, apple, egg, chestnut,
        waterFromStream, lemon, melon, orange, acorn, polecatExtract, frogConcentrate, goldFish, carrot,
        crystal, eye, hearth, brain, elfBeer, goldMushroom;
    public bool item1, item2, item3, item4, item5, item6;

    public Save() {
        money = 0; mana = 4; shadows = true; lightIntensity = 1.0f; sounds = true; hearths = 3;
        framerate = 30; autoLogIn = true; firstPlay = true; music = true; lang = "en";
    }

    [OnDeserializing] void SetMoneyDefault(StreamingContext c) { money = 0; }
    [OnDeserializing] void SetManaDefault(StreamingContext c) { mana = 4; }
    [OnDeserializing] void SetShadowsDefault(StreamingContext c) { shadows = true; }
    [OnDeserializing] void SetLightIntensityDefault(StreamingContext c) { lightIntensity = 1.0f; }
    [OnDeserializing] void SetSoundsDefault(StreamingContext c) { sounds = true; }
    [OnDeserializing] void SetHearthsDefault(StreamingContext c) { hearths = 3; }
    [OnDeserializing] void SetFramerateDefault(StreamingContext c) { framerate = 30; }
    [OnDeserializing] void SetAutoLogInDefault(StreamingContext c) { autoLogIn = true; }
    [OnDeserializing] void SetExtraCoinsDefault(StreamingContext c) { extracoins = 0; }
    [OnDeserializing] void SetNumOfShootsDefault(StreamingContext c) { numOfShoots = 0; }
    [OnDeserializing] void SetNumOfJumpsDefault(StreamingContext c) { numOfJumps = 0; }
    [OnDeserializing] void SetNumOfManaDefault(StreamingContext c) { numOfMana = 0; }

    public static readonly string[] Fields = {
        "money", "mana", "shadows", "lightIntensity", "sounds", "hearths", "framerate", "autoLogIn",
        "extracoins", "numOfShoots", "numOfJumps", "numOfMana", "firstPlay", "music", "lang",
        "negationButtons", "leaf", "blueMushroom", "bone", "daisy", "mistletoe", "redMushroom", "blueFish",
        "apple", "egg", "chestnut", "waterFromStream", "lemon", "melon", "orange", "acorn", "polecatExtract",
        "frogConcentrate", "goldFish", "carrot", "crystal", "eye", "hearth", "brain", "elfBeer",
        "goldMushroom", "item1", "item2", "item3", "item4", "item5", "item6"};
}

[Serializable]
public class GameSave {
    public List<Save> saves;
    public GameSave() { saves = new List<Save>(); }
}

// Writes a Save with a chosen subset, order or surplus of members, as an older or newer release would.
class ShapingSurrogate : ISerializationSurrogate {
    readonly string kind;
    public ShapingSurrogate(string kind) { this.kind = kind; }

    public void GetObjectData(object obj, SerializationInfo info, StreamingContext context) {
        var names = new List<string>(Save.Fields);
        if (kind == "nooptional") names.RemoveRange(0, 12);
        if (kind == "reordered") names.Reverse();
        foreach (var name in names) {
            FieldInfo f = typeof(Save).GetField(name);
            info.AddValue(name, f.GetValue(obj), f.FieldType);
        }
        if (kind == "extra") {
            info.AddValue("coinsSpentOnHats", 17);
            info.AddValue("hatName", "top hat");
        }
    }

    public object SetObjectData(object obj, SerializationInfo info, StreamingContext context,
                                ISurrogateSelector selector) {
        throw new NotSupportedException();
    }
}

public static class SavePeer {
    static readonly CultureInfo Inv = CultureInfo.InvariantCulture;

    static void Set(Save s, string name, string value) {
        FieldInfo f = typeof(Save).GetField(name);
        if (f == null) throw new ArgumentException("no field " + name);
        if (f.FieldType == typeof(int)) f.SetValue(s, int.Parse(value, Inv));
        else if (f.FieldType == typeof(bool)) f.SetValue(s, bool.Parse(value));
        else if (f.FieldType == typeof(float)) f.SetValue(s, float.Parse(value, Inv));
        // Each record owns its text, as the game's records do, so equal texts are not shared.
        else f.SetValue(s, value == "null" ? null : new string(value.ToCharArray()));
    }

    static string Json(string s) {
        var b = new StringBuilder("\"");
        foreach (char c in s) {
            if (c == '"' || c == '\\') b.Append('\\').Append(c);
            else if (c < 0x20) b.AppendFormat("\\u{0:x4}", (int)c);
            else b.Append(c);
        }
        return b.Append('"').ToString();
    }

    static string Dump(GameSave g) {
        var b = new StringBuilder("{\"saves\":[");
        for (int i = 0; i < g.saves.Count; i++) {
            if (i > 0) b.Append(',');
            b.Append('{');
            for (int k = 0; k < Save.Fields.Length; k++) {
                FieldInfo f = typeof(Save).GetField(Save.Fields[k]);
                object v = f.GetValue(g.saves[i]);
                if (k > 0) b.Append(',');
                b.Append('"').Append(f.Name).Append("\":");
                if (v == null) b.Append("null");
                else if (v is bool) b.Append((bool)v ? "true" : "false");
                else if (v is float) b.Append(((float)v).ToString("R", Inv));
                else if (v is int) b.Append(((int)v).ToString(Inv));
                else b.Append(Json((string)v));
            }
            b.Append('}');
        }
        var items = (Array)typeof(List<Save>).GetField("_items", BindingFlags.NonPublic | BindingFlags.Instance)
                        .GetValue(g.saves);
        var version = (int)typeof(List<Save>).GetField("_version", BindingFlags.NonPublic | BindingFlags.Instance)
                          .GetValue(g.saves);
        b.Append("],\"capacity\":").Append(items.Length).Append(",\"version\":").Append(version).Append('}');
        return b.ToString();
    }

    static GameSave Read(string path) {
        using (var f = File.OpenRead(path)) return (GameSave)new BinaryFormatter().Deserialize(f);
    }

    static void Write(string path, object graph, BinaryFormatter bf) {
        using (var f = File.Create(path)) bf.Serialize(f, graph);
    }

    public static int Main(string[] args) {
        try {
            switch (args[0]) {
            case "write": {
                int count = int.Parse(args[2], Inv), capacity = int.Parse(args[3], Inv);
                var g = new GameSave();
                if (capacity >= 0) g.saves = new List<Save>(capacity);
                for (int i = 0; i < count; i++) {
                    // Each record owns its text, as the game's records do; the constructor's literal
                    // would otherwise be one shared object.
                    var s = new Save();
                    s.lang = new string(s.lang.ToCharArray());
                    g.saves.Add(s);
                }
                for (int a = 4; a < args.Length; a++) {
                    string assignment = args[a];
                    int index = 0, colon = assignment.IndexOf(':'), eq = assignment.IndexOf('=');
                    if (colon >= 0 && colon < eq) {
                        index = int.Parse(assignment.Substring(0, colon), Inv);
                        assignment = assignment.Substring(colon + 1);
                        eq = assignment.IndexOf('=');
                    }
                    string value = assignment.Substring(eq + 1);
                    if (value.StartsWith("@"))
                        g.saves[index].lang = g.saves[int.Parse(value.Substring(1), Inv)].lang;
                    else
                        Set(g.saves[index], assignment.Substring(0, eq), value);
                }
                Write(args[1], g, new BinaryFormatter());
                return 0;
            }
            case "shaped": {
                var g = new GameSave();
                var s = new Save();
                s.money = 12; s.mana = 9; s.shadows = false; s.lightIntensity = 2.5f; s.hearths = 5;
                s.framerate = 60; s.numOfJumps = 300; s.firstPlay = false; s.lang = "cz"; s.bone = true;
                s.item6 = true;
                g.saves.Add(s);
                var selector = new SurrogateSelector();
                selector.AddSurrogate(typeof(Save), new StreamingContext(StreamingContextStates.All),
                                      new ShapingSurrogate(args[2]));
                Write(args[1], g, new BinaryFormatter { SurrogateSelector = selector });
                return 0;
            }
            case "dump":
                Console.WriteLine(Dump(Read(args[1])));
                return 0;
            case "rewrite":
                Write(args[2], Read(args[1]), new BinaryFormatter());
                return 0;
            case "time": {
                int count = int.Parse(args[1], Inv);
                var g = new GameSave();
                g.saves.Add(new Save());
                var bf = new BinaryFormatter();
                var ms = new MemoryStream();
                for (int i = 0; i < 200; i++) { ms.SetLength(0); bf.Serialize(ms, g); }
                var clock = Stopwatch.StartNew();
                for (int i = 0; i < count; i++) { ms.SetLength(0); bf.Serialize(ms, g); }
                double writeNs = clock.Elapsed.TotalMilliseconds * 1e6 / count;
                byte[] bytes = ms.ToArray();
                for (int i = 0; i < 200; i++) bf.Deserialize(new MemoryStream(bytes));
                clock.Restart();
                for (int i = 0; i < count; i++) bf.Deserialize(new MemoryStream(bytes));
                double readNs = clock.Elapsed.TotalMilliseconds * 1e6 / count;
                Console.WriteLine("{\"writeNs\":" + writeNs.ToString("F0", Inv) + ",\"readNs\":" + readNs.ToString("F0", Inv) + "}");
                return 0;
            }
            }
            Console.Error.WriteLine("unknown command " + args[0]);
            return 2;
        } catch (Exception e) {
            Console.Error.WriteLine(e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }
}
