import com.polvane.sdk.PolvaneARS;
import java.nio.charset.StandardCharsets;

/**
 * A Java host of the plain binding class (tests/java/bare), run by jni_host_test.cpp: connects
 * the loopback base, waits until key events flow, prints "JAVA OK" and "END <ns>"
 * (System.nanoTime), then ends while they still flow: `exit` calls System.exit(0), `return`
 * returns from main.
 */
public final class BarePolvaneHost {
  public static void main(String[] args) throws Exception {
    if (PolvaneARS.init() != 1) throw new IllegalStateException("init");
    PolvaneARS.connect0(2, "127.0.0.1".getBytes(StandardCharsets.ISO_8859_1));
    long deadline = System.currentTimeMillis() + 30000;
    while (PolvaneARS.keyEvents < 5 && System.currentTimeMillis() < deadline) Thread.sleep(10);
    if (PolvaneARS.keyEvents < 5) {
      System.out.println("FAIL: no key events");
      System.exit(1);
    }
    System.out.println("JAVA OK");
    System.out.println("END " + System.nanoTime());
    System.out.flush();
    if (args.length == 1 && args[0].equals("exit")) System.exit(0);
  }
}
