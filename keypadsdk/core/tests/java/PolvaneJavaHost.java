import com.polvane.sdk.PolvaneARS;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * A Java host of libPolvaneSDK.so for the tests, run by jni_host_test.cpp:
 *   events  binds the class, connects the simulated network base on the loopback (a vote is
 *           running there) and checks the events, arrays and exports seen from Java
 *   npe     starts the SDK (crash reports on) and makes compiled Java code dereference null
 *   exit    connects, checks the connection, disconnects, prints "END <ns>" (System.nanoTime)
 *           and calls System.exit(0)
 *   return  the same, then returns from main
 *   listener-exit  calls System.exit(0) inside the key listener while keypads answer
 * Prints "JAVA OK" and exits with 0 when every check held; prints "FAIL: ..." and exits with 1
 * otherwise.
 */
public final class PolvaneJavaHost {
  private static final Object lock = new Object();
  private static final List<String> events = new ArrayList<>();
  private static boolean thrown = false;

  private static void fail(String what) {
    System.out.println("FAIL: " + what);
    System.out.flush();
    System.exit(1);
  }

  private static void check(boolean ok, String what) {
    if (!ok) fail(what);
  }

  private static String text(byte[] b) {
    return b == null ? "<null>" : new String(b, StandardCharsets.ISO_8859_1);
  }

  private static void record(String e) {
    Thread t = Thread.currentThread();
    synchronized (lock) {
      events.add(e + " @" + t.getName() + (t.isDaemon() ? " daemon" : ""));
      lock.notifyAll();
    }
  }

  /** Waits (real time: the SDK runs on it) for an event starting with `prefix`; returns it. */
  private static String waitFor(String prefix) throws InterruptedException {
    long deadline = System.currentTimeMillis() + 30000;
    synchronized (lock) {
      while (true) {
        for (String e : events) {
          if (e.startsWith(prefix)) return e;
        }
        long left = deadline - System.currentTimeMillis();
        if (left <= 0) fail("no event " + prefix + " among " + events);
        lock.wait(left);
      }
    }
  }

  private static byte[] bytes(String s) {
    return s.getBytes(StandardCharsets.ISO_8859_1);  // no terminating zero
  }

  private static void events() throws Exception {
    final String mainThread = Thread.currentThread().getName();
    PolvaneARS.setListener(new PolvaneARS.Listener() {
      @Override public void onConnectEvent(int baseId, int mode, byte[] info) {
        record("connect " + baseId + "/" + mode + "/" + text(info));
      }
      @Override public void onVoteEvent(int baseId, int mode, byte[] info) {
        record("vote " + baseId + "/" + mode + "/" + text(info));
      }
      @Override public void onLogEvent(byte[] line) {
        String s = text(line);
        if (s.startsWith("VoteStart2(3,1,")) record("longlog " + line.length);
        if (s.startsWith("sName lenth:")) record("shareholder " + s.replace("\n", "|"));
        synchronized (lock) {
          if (!thrown) {
            thrown = true;
            throw new IllegalStateException("thrown by the host's log listener");
          }
        }
      }
    });
    check(PolvaneARS.init() == 1, "init");
    check("4.4.5.29".equals(PolvaneARS.getVersion0()), "getVersion0");
    check(PolvaneARS.setAudioFormat0(2) == 0, "setAudioFormat0(2)");
    check(PolvaneARS.setAudioFormat0(101) == 0, "setAudioFormat0(101)");
    check(PolvaneARS.setAudioFormat0(7) == -1, "setAudioFormat0(7)");
    check(PolvaneARS.firewallConfig0() == -1, "firewallConfig0");
    check(PolvaneARS.writeNFCData0(null, null, null, null) == 1, "writeNFCData0");
    check(PolvaneARS.readNFCData0() == 1, "readNFCData0");
    check(PolvaneARS.stopTaskAndFree0() == 0, "stopTaskAndFree0");
    check(PolvaneARS.setTitleAndSns0(3, null, bytes("0000000001")) == 0, "setTitleAndSns0 with a null title");

    check(PolvaneARS.setLogOn0(1) == 1, "setLogOn0");
    // The address array has no terminating zero: the SDK reads it by its length.
    check(PolvaneARS.connect0(2, bytes("127.0.0.1")) == 1, "connect0");
    String connected = waitFor("connect 3/2/1 ");
    String vote = waitFor("vote 3/1/1 ");
    for (String e : new String[] {connected, vote}) {
      check(!e.contains("@" + mainThread + " ") && e.endsWith(" daemon"), "an event on an SDK thread: " + e);
    }
    check(thrown, "the throwing listener ran");
    check(PolvaneARS.checkBaseConnection0() == 1, "checkBaseConnection0");

    // The longest log line (4093 bytes) arrives whole.
    byte[] info = new byte[5000];
    Arrays.fill(info, (byte) '7');
    check(PolvaneARS.voteStart20(3, 1, info) == 1, "voteStart20");
    waitFor("longlog 4093 ");
    // A shareholder name never reaches past its array.
    check(PolvaneARS.writeKeypadShareholder0(3, 1, bytes("0000000001"), 0, new byte[] {65, 66, 67}, 100) == 1,
        "writeKeypadShareholder0");
    waitFor("shareholder sName lenth:3  65  66  67 |sName:ABC| ");
    check(PolvaneARS.stopDownload0(3) == 1, "stopDownload0");

    check(PolvaneARS.disconnect0(0) == 1, "disconnect0");
    waitFor("connect 3/2/2 ");
    System.out.println("JAVA OK");
  }

  static final class Box {
    int value = 1;
  }

  // Compiled with an implicit null check: a null box faults inside compiled code, and the
  // JVM's own SIGSEGV handler turns the fault into a NullPointerException.
  static int read(Box b) {
    return b.value;
  }

  private static void nullInCompiledCode() {
    Box box = new Box();
    long sum = 0;
    for (int i = 0; i < 2_000_000; i++) sum += read(box);
    check(sum == 2_000_000, "warm-up");
    for (int i = 0; i < 3; i++) {
      try {
        read(null);
        fail("no NullPointerException");
      } catch (NullPointerException expected) {
        // what the JVM makes of the fault
      }
    }
  }

  private static void npe() throws Exception {
    check(PolvaneARS.init() == 1, "init");
    check(PolvaneARS.checkBaseConnection0() == 0, "checkBaseConnection0 starts the SDK");
    nullInCompiledCode();
    Thread other = new Thread(PolvaneJavaHost::nullInCompiledCode, "other-java-thread");
    other.start();
    other.join();
    System.out.println("JAVA OK");
  }

  /** Connects the loopback base, checks it and disconnects; the end is the caller's. */
  private static void connectAndDisconnect() throws Exception {
    PolvaneARS.setListener(new PolvaneARS.Listener() {
      @Override public void onConnectEvent(int baseId, int mode, byte[] info) {
        record("connect " + baseId + "/" + mode + "/" + text(info));
      }
    });
    check(PolvaneARS.init() == 1, "init");
    check(PolvaneARS.connect0(2, bytes("127.0.0.1")) == 1, "connect0");
    waitFor("connect 3/2/1 ");
    check(PolvaneARS.checkBaseConnection0() == 1, "checkBaseConnection0");
    check(PolvaneARS.disconnect0(0) == 1, "disconnect0");
    waitFor("connect 3/2/2 ");
    System.out.println("JAVA OK");
    System.out.println("END " + System.nanoTime());
    System.out.flush();
  }

  private static void listenerExit() throws Exception {
    PolvaneARS.setListener(new PolvaneARS.Listener() {
      @Override public void onKeyEvent(int baseId, int keyId, byte[] keySn, int mode, float time, byte[] info) {
        System.out.println("JAVA OK");
        System.out.println("END " + System.nanoTime());
        System.out.flush();
        System.exit(0);
      }
    });
    check(PolvaneARS.init() == 1, "init");
    check(PolvaneARS.connect0(2, bytes("127.0.0.1")) == 1, "connect0");
    Thread.sleep(30000);
    fail("no key event");
  }

  public static void main(String[] args) throws Exception {
    if (args.length != 1) fail("usage: PolvaneJavaHost events|npe|exit|return|listener-exit");
    if (args[0].equals("events")) events();
    else if (args[0].equals("npe")) npe();
    else if (args[0].equals("exit")) {
      connectAndDisconnect();
      System.exit(0);
    } else if (args[0].equals("return")) connectAndDisconnect();
    else if (args[0].equals("listener-exit")) listenerExit();
    else fail("unknown scenario " + args[0]);
    System.out.flush();
  }
}
