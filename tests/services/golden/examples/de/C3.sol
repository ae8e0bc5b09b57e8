SOLUTION 1 # calcite_example_3
#name1	0	"Beispiel 3 (Calcitsättigung)"
#name2	0	"DIN 38404-10 (2012) - Tabelle 4"
#Alk 	0.00545	ON
#---------------------------------
	units	mmol/L	#ON
	temp 	10
	pH   	7
#---------------------------------
Alkalinity	5.45	# in mmol/L
Ca     	3.5
Mg     	0.7
Na     	2.3
K      	0.3
Cl     	2.7
N(5)   	0.5
S(6)   	1.2
P      	0
#---------------------------------
END
